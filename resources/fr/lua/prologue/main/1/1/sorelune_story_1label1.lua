-- prologue: main/1/1/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "Le ferry heurte doucement le quai.\nVent salé, mouettes, et une ville\nque je ne connais pas encore." },
    { "", "Un nouveau travail, une chambre\nau-dessus de la boulangerie.\nUn nouveau départ, {first}." },
}, function() EndScript("label1", 0, story.flag) end)
