-- varen: main/15/1/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "The harbour festival. He asks\nme to walk with him." },
}, function() EndScript("label1", 0, story.flag) end)
