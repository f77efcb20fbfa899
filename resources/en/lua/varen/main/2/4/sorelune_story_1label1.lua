-- varen: main/2/4/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "The storm took half the\nnewspapers. Help me dry them?" },
}, function() EndScript("label1", 3, story.flag) end)
