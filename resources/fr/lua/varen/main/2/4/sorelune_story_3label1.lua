-- varen: main/2/4/sorelune_story_3label1 (fr)
storyLines({
    { "", "Au matin, les pages sont sèches.\nMon cœur, lui, bat un peu plus fort." },
}, function() EndScript("label1", 0, story.flag) end)
