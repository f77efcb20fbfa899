-- varen: main/1/1/sorelune_story_7label1 (fr)
storyLines({
    { "Varen", "Passez jeudi. La nouvelle édition\nsent meilleur quand elle est\nencore chaude." },
}, function() EndScript("label1", 0, story.flag) end)
