-- varen: main/15/3/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "He prints one page only for me.\nNo news on it. Just my name." },
}, function() EndScript("label1", 0, story.flag) end)
