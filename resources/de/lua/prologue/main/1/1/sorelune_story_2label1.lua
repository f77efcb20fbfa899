-- prologue: main/1/1/sorelune_story_2label1 (de)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "???", "Vorsicht, das Seil ist nass.\nFast wären Sie baden gegangen." },
    { "", "Ein großer Mann mit Tinte an\nden Fingern hält meinen Koffer\nund ist fort, ehe ich danken kann." },
}, function() EndScript("label1", 0, story.flag) end)
