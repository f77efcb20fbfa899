-- varen: main/1/1/sorelune_story_3label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Sie schon wieder. Die vom Steg,\ndie fast ins Wasser gefallen wäre.", voice = "Sound/voice_varen_01.mp3" },
    { "Varen", "Ich drucke die Hafenzeitung,\ndaher die Hände. Was führt\nSie zu mir, {first}?" },
}, function()
    storyChoice({
        { "Mich für gestern bedanken", function() story.flag = "1_1_a"; EndScript("label2", 0, story.flag) end },
        { "Nach der Tinte fragen", function() story.flag = "1_1_b"; EndScript("label3", 0, story.flag) end },
    })
end)
