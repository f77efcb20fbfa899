-- varen: side3001/1/1/sorelune_story_2label1 (fr)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "", "La boutique est fermée, mais une lampe\nbrûle encore derrière le comptoir." },
    { "Varen", "Vous êtes revenue. Je l’espérais.\nAsseyez-vous, la bouilloire chauffe." },
}, function() EndScript("label2", 0, "side_1_1") end)
