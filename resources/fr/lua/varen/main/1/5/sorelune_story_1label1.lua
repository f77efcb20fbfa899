-- varen: main/1/5/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "La première feuille du matin.\nTon nom y figure, {first}." },
    { "", "Il me tend la page, encore tiède\nde la presse." },
}, function() EndScript("label1", 0, story.flag) end)
