-- varen: main/1/1/sorelune_story_3label2 (fr)
storyLines({
    { "Varen", "Merci ? Pour une valise rattrapée ?\nVous êtes facile à impressionner." },
    { "", "Il sourit quand même. Un peu." },
}, function() EndScript("label1", 7, story.flag) end)
