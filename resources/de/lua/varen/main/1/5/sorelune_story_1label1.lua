-- varen: main/1/5/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Das erste Blatt des Morgens.\nDein Name steht darin, {first}." },
    { "", "Er reicht mir die Seite, noch warm\nvon der Presse." },
}, function() EndScript("label1", 0, story.flag) end)
