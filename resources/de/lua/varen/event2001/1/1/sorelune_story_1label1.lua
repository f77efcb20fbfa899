-- varen: event2001/1/1/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Eine Regatta, und die Zeitung\nbraucht jemanden. Dabei, {first}?", voice = "Sound/voice_varen_04.mp3" },
    { "", "Ich sage ja, bevor er fertig ist." },
}, function() EndScript("label1", 0, story.flag) end)
