-- varen: event2001/1/1/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "A regatta, and the paper needs\na reporter. Want the job, {first}?", voice = "Sound/voice_varen_04.mp3" },
    { "", "I say yes before he finishes." },
}, function() EndScript("label1", 0, story.flag) end)
