-- varen: side3001/1/2/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Bringen wir ihn zusammen hin?\nDer Hafen liegt auf dem Weg." },
    { "", "Der Wind riecht nach Salz und Papier.\nIch nicke, und wir gehen weiter." },
}, function() EndScript("label1", 0, story.flag) end)
