-- varen: event2001/1/1/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Une régate, et le journal cherche\nune reporter. Partante, {first} ?", voice = "Sound/voice_varen_04.mp3" },
    { "", "Je dis oui avant qu'il ait fini." },
}, function() EndScript("label1", 0, story.flag) end)
