-- varen: main/1/1/sorelune_story_3label3 (fr)
storyLines({
    { "Varen", "L'encre ? Elle ne part jamais.\nLes risques du métier.", voice = "Sound/voice_varen_02.mp3" },
    { "", "Il lève les mains comme des\npièces à conviction. Je ris." },
}, function() EndScript("label1", 7, story.flag) end)
