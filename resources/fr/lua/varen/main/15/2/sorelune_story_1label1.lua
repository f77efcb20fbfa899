-- varen: main/15/2/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Des lanternes sur l'eau. On parle\njusqu'au retour du dernier bateau." },
}, function() EndScript("label1", 0, story.flag) end)
