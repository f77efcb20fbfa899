-- varen: main/15/4/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Je la garde dans ma poche, et\nl'encre déteint sur mes doigts." },
}, function() EndScript("label1", 0, story.flag) end)
