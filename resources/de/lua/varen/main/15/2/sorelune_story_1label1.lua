-- varen: main/15/2/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Laternen auf dem Wasser. Wir reden,\nbis das letzte Boot da ist." },
}, function() EndScript("label1", 0, story.flag) end)
