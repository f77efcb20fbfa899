-- varen: main/1/1/sorelune_story_3label3 (en)
storyLines({
    { "Varen", "The ink? It never comes off.\nOccupational hazard.", voice = "Sound/voice_varen_02.mp3" },
    { "", "He holds up his hands like\nevidence, and I laugh." },
}, function() EndScript("label1", 7, story.flag) end)
