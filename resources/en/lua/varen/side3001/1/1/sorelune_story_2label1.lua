-- varen: side3001/1/1/sorelune_story_2label1 (en)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "", "The shop is closed, but a lamp\nstill burns behind the counter." },
    { "Varen", "You came back. I hoped you would.\nSit, the kettle is almost ready." },
}, function() EndScript("label2", 0, "side_1_1") end)
