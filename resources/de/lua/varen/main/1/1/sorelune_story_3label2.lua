-- varen: main/1/1/sorelune_story_3label2 (de)
storyLines({
    { "Varen", "Danke? Für einen Koffer?\nSie sind leicht zu beeindrucken." },
    { "", "Er lächelt trotzdem. Ein bisschen." },
}, function() EndScript("label1", 7, story.flag) end)
