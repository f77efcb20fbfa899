-- varen: side3001/1/1/sorelune_story_2label1 (de)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "", "Der Laden ist geschlossen, doch hinter\nder Theke brennt noch eine Lampe." },
    { "Varen", "Du bist zurückgekommen. Ich hab’s gehofft.\nSetz dich, der Kessel pfeift gleich." },
}, function() EndScript("label2", 0, "side_1_1") end)
