%o = new ScriptObject([Inner] : Proto, 1, 2)
{
   field = 1.5e3;
   new SimSet(Child) { x = %o.y; };
};
newmsg Msg(note) { text = 'tag'; };
%o.list = {1, 2, 3};
%o-->Inner.count += 2;
