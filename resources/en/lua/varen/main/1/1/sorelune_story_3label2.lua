-- varen: main/1/1/sorelune_story_3label2 (en)
storyLines({
    { "Varen", "Thanks? For catching a suitcase?\nYou are easily impressed." },
    { "", "He smiles anyway. Just a little." },
}, function() EndScript("label1", 7, story.flag) end)
