-- prologue: main/1/2/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "That night the lighthouse blinks\nover the roofs, slow and patient." },
    { "", "Somewhere in this town is the\nstranger with the inky hands.\nI fall asleep wondering who he is." },
}, function() EndScript("label1", 0, story.flag) end)
