-- varen: side3001/1/1/sorelune_story_2label2 (de)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "Das lag im alten Setzkasten.\nEin Brief, den nie jemand abgeschickt hat." },
    { "", "Er dreht ihn in seinen tintenfleckigen\nHänden und lächelt mich an." },
}, function() EndScript("label1", 0, story.flag) end)
