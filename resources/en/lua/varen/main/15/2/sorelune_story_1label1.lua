-- varen: main/15/2/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Lanterns on the water. We talk\nuntil the last boat is in." },
}, function() EndScript("label1", 0, story.flag) end)
