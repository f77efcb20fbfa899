-- varen: main/1/1/sorelune_story_3label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Encore vous. Celle qui a failli\ntomber du quai.", voice = "Sound/voice_varen_01.mp3" },
    { "Varen", "J'imprime la gazette du port,\nd'où les mains. Qu'est-ce qui\nvous amène, {first} ?" },
}, function()
    storyChoice({
        { "Le remercier pour hier", function() story.flag = "1_1_a"; EndScript("label2", 0, story.flag) end },
        { "Lui parler de l'encre", function() story.flag = "1_1_b"; EndScript("label3", 0, story.flag) end },
    })
end)
