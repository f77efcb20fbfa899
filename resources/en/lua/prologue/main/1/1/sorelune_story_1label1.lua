-- prologue: main/1/1/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "The ferry bumps against the pier.\nSalt wind, gulls, and a town\nI have never seen before." },
    { "", "A new job, a new room above\nthe bakery. A new start, {first}." },
}, function() EndScript("label1", 0, story.flag) end)
