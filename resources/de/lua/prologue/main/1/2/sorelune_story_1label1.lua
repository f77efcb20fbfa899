-- prologue: main/1/2/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "In dieser Nacht blinkt der\nLeuchtturm über den Dächern,\nlangsam und geduldig." },
    { "", "Irgendwo hier wohnt der Fremde\nmit den tintigen Händen.\nÜber ihn grübelnd schlafe ich ein." },
}, function() EndScript("label1", 0, story.flag) end)
