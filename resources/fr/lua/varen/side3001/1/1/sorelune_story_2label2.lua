-- varen: side3001/1/1/sorelune_story_2label2 (fr)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "J’ai trouvé ceci dans la vieille casse.\nUne lettre que personne n’a envoyée." },
    { "", "Il la retourne entre ses mains tachées\nd’encre, et me sourit." },
}, function() EndScript("label1", 0, story.flag) end)
