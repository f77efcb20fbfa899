-- varen: main/1/1/sorelune_story_7label1 (de)
storyLines({
    { "Varen", "Kommen Sie am Donnerstag.\nDie neue Ausgabe riecht am\nbesten, solange sie warm ist." },
}, function() EndScript("label1", 0, story.flag) end)
