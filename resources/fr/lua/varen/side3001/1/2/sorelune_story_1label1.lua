-- varen: side3001/1/2/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "On la porte ensemble ?\nLe port est sur le chemin." },
    { "", "Le vent sent le sel et le papier.\nJ’acquiesce, et nous repartons." },
}, function() EndScript("label1", 0, story.flag) end)
