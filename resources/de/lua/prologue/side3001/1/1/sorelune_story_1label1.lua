-- prologue: side3001/1/1/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "Bevor alles begann, war die Stadt\nnur ein Hafen im Nebel." },
    { "", "Eine Neue, ein Koffer\nund ein Stadtplan mit einer umkreisten Straße." },
}, function() EndScript("label1", 0, story.flag) end)
