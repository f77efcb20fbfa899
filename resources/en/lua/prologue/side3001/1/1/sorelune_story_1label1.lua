-- prologue: side3001/1/1/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "Before all this began, the town\nwas just a harbour in the fog." },
    { "", "A new arrival, a suitcase,\nand a map with one street circled." },
}, function() EndScript("label1", 0, story.flag) end)
