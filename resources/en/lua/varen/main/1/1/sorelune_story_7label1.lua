-- varen: main/1/1/sorelune_story_7label1 (en)
storyLines({
    { "Varen", "Come by on Thursday. The new\nedition smells best when it is\nstill warm." },
}, function() EndScript("label1", 0, story.flag) end)
