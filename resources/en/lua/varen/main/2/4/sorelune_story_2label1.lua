-- varen: main/2/4/sorelune_story_2label1 (en)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Stay a bit. The rain is loud,\nbut I like the company.", voice = "Sound/voice_varen_03.mp3" },
    { "", "We hang paper on every line in\nthe shop, shoulder to shoulder." },
}, function() EndScript("label1", 0, story.flag) end)
