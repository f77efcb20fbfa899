-- varen: main/1/1/sorelune_story_3label3 (de)
storyLines({
    { "Varen", "Die Tinte? Die geht nie ab.\nBerufsrisiko.", voice = "Sound/voice_varen_02.mp3" },
    { "", "Er hält die Hände hoch wie\nBeweisstücke, und ich lache." },
}, function() EndScript("label1", 7, story.flag) end)
