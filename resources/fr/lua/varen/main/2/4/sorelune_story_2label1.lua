-- varen: main/2/4/sorelune_story_2label1 (fr)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Restez un peu. La pluie fait du\nbruit, mais j'aime votre compagnie.", voice = "Sound/voice_varen_03.mp3" },
    { "", "On suspend les feuilles partout\ndans l'atelier, épaule contre épaule." },
}, function() EndScript("label1", 0, story.flag) end)
