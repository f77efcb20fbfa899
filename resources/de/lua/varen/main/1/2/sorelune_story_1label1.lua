-- varen: main/1/2/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
if story.flag == "1_1_a" then
    storyLines({
    { "Varen", "Die, die sich für Koffer bedankt.\nIch habe Ihnen eins aufgehoben." },
}, function() EndScript("label1", 0, story.flag) end)
else
    storyLines({
    { "Varen", "Immer noch neugierig auf die Tinte?\nHier. Halten Sie mal die Presse." },
}, function() EndScript("label1", 0, story.flag) end)
end
