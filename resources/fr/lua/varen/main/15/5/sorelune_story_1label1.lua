-- varen: main/15/5/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Maintenant, nous avons tous deux\nles mains tachées. Ça me va, dit-il." },
    { "", "Fin" },
}, function() EndScript("label1", 0, story.flag) end)
