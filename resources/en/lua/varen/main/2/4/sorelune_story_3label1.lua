-- varen: main/2/4/sorelune_story_3label1 (en)
storyLines({
    { "", "By morning the pages are dry,\nand so, somehow, is my heart." },
}, function() EndScript("label1", 0, story.flag) end)
