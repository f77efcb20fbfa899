-- varen: main/1/2/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png", "Story/sorelune_chara_varen.png")
if story.flag == "1_1_a" then
    storyLines({
    { "Varen", "Celle qui remercie pour les valises.\nJe vous ai gardé un exemplaire." },
}, function() EndScript("label1", 0, story.flag) end)
else
    storyLines({
    { "Varen", "Toujours curieuse de l'encre ?\nTenez. Aidez-moi avec la presse." },
}, function() EndScript("label1", 0, story.flag) end)
end
