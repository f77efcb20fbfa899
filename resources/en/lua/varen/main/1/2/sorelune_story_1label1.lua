-- varen: main/1/2/sorelune_story_1label1 (en)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
if story.flag == "1_1_a" then
    storyLines({
    { "Varen", "The one who thanks people for\nsuitcases. I kept you a copy." },
}, function() EndScript("label1", 0, story.flag) end)
else
    storyLines({
    { "Varen", "Still curious about the ink?\nHere. Hold the press for me." },
}, function() EndScript("label1", 0, story.flag) end)
end
