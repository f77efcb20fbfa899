-- varen: main/15/4/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "I keep it in my pocket, and\nthe ink rubs off on my fingers." },
}, function() EndScript("label1", 0, story.flag) end)
