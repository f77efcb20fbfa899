-- varen: main/15/5/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Jetzt haben wir beide Tintenhände.\nEr sagt, es steht mir." },
    { "", "Ende" },
}, function() EndScript("label1", 0, story.flag) end)
