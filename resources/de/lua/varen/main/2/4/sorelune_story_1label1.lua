-- varen: main/2/4/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Der Sturm hat die Hälfte der\nZeitungen erwischt. Helfen Sie mir?" },
}, function() EndScript("label1", 3, story.flag) end)
