-- varen: side3001/1/1/sorelune_story_2label2 (en)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "I found this in the old type case.\nA letter nobody ever sent." },
    { "", "He turns it over in his ink-stained\nhands, and smiles at me." },
}, function() EndScript("label1", 0, story.flag) end)
