-- varen: main/15/5/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Now we both have inky hands.\nHe says it suits me." },
    { "", "The End" },
}, function() EndScript("label1", 0, story.flag) end)
