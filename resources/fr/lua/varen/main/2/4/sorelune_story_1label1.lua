-- varen: main/2/4/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "La tempête a trempé la moitié\ndes journaux. Vous m'aidez ?" },
}, function() EndScript("label1", 3, story.flag) end)
