-- varen: main/15/1/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Das Hafenfest. Er fragt, ob ich\nmit ihm gehe." },
}, function() EndScript("label1", 0, story.flag) end)
