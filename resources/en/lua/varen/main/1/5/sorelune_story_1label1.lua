-- varen: main/1/5/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "The first sheet of the morning.\nYour name is in it, {first}." },
    { "", "He hands me the page, still warm\nfrom the press." },
}, function() EndScript("label1", 0, story.flag) end)
