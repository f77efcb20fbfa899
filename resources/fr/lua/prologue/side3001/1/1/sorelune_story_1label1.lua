-- prologue: side3001/1/1/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "Avant que tout commence, la ville\nn’était qu’un port dans la brume." },
    { "", "Une nouvelle venue, une valise,\net un plan avec une rue entourée." },
}, function() EndScript("label1", 0, story.flag) end)
