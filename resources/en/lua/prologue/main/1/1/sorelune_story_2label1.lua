-- prologue: main/1/1/sorelune_story_2label1 (en)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "???", "Careful, that rope is wet.\nYou almost went for a swim." },
    { "", "A tall man with ink on his\nfingers steadies my suitcase,\nthen is gone before I can thank him." },
}, function() EndScript("label1", 0, story.flag) end)
