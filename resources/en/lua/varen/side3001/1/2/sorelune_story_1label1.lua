-- varen: side3001/1/2/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Shall we deliver it together?\nThe harbour is on the way." },
    { "", "The wind smells of salt and paper.\nI nod, and we walk on." },
}, function() EndScript("label1", 0, story.flag) end)
