-- varen: main/1/1/sorelune_story_3label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "You again. The one who nearly\nfell off the pier.", voice = "Sound/voice_varen_01.mp3" },
    { "Varen", "I print the harbour news.\nHence the hands. What brings\nyou to my shop, {first}?" },
}, function()
    storyChoice({
        { "Thank him for yesterday", function() story.flag = "1_1_a"; EndScript("label2", 0, story.flag) end },
        { "Ask about the ink", function() story.flag = "1_1_b"; EndScript("label3", 0, story.flag) end },
    })
end)
