-- varen: main/2/4/sorelune_story_2label1 (de)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Bleiben Sie noch. Der Regen ist\nlaut, aber ich mag Gesellschaft.", voice = "Sound/voice_varen_03.mp3" },
    { "", "Wir hängen Blätter an jede Leine\nim Laden, Schulter an Schulter." },
}, function() EndScript("label1", 0, story.flag) end)
